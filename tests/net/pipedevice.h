#pragma once

#include <QIODevice>

// A sequential device that hands out exactly the bytes appended to it so far, as a socket does.
class PipeDevice : public QIODevice
{
public:
    PipeDevice() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    void append(const QByteArray& bytes) { m_data.append(bytes); }
    QByteArray pending() const { return m_data; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin<qint64>(maxSize, m_data.size());
        std::copy_n(m_data.constData(), count, data);
        m_data.remove(0, count);
        return count;
    }

    qint64 writeData(const char* data, qint64 size) override
    {
        m_data.append(data, size);
        return size;
    }

private:
    QByteArray m_data;
};
